@echo off
rem Runs genestitch.exe in this folder, searching both strands of the reads (--both-strands).
cd /d "%~dp0"
"%~dp0genestitch.exe" --both-strands
