@echo off
rem Runs genestitch.exe as recommended: both strands of the reads searched (--both-strands) and
rem the read length chosen for each sample (--read-length auto); in the folder dropped on this
rem file, or else in this file's own folder.
cd /d "%~dp0"
"%~dp0genestitch.exe" --both-strands --read-length auto %*
