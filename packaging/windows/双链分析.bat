@echo off
rem Runs genestitch.exe searching both strands of the reads (--both-strands): in the folder
rem dropped on this file, or else in this file's own folder.
cd /d "%~dp0"
"%~dp0genestitch.exe" --both-strands %*
