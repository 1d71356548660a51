@echo off
rem Kerbolin-Demo fuer Windows: ein Batch-Job, wie er in der Nacht laeuft. Er ruft
rem Kerbolin.exe, liest gleich danach %ERRORLEVEL%, ruft die Command-Datei mit CALL auf und
rem zeigt die Variablen, die sie gesetzt hat.
rem
rem Die Demo laeuft, wo immer das Archiv ausgepackt wurde: Kerbolin.exe liegt drei Ordner
rem ueber diesem, die Systemkonfiguration zwei Ordner darueber in Files\Pellacord.Ini, die
rem Abfragedatei Kerbolin.DEMO.INI und die SQLite-Datenbank firma.db liegen hier.
setlocal DisableDelayedExpansion
cd /d "%~dp0"
set "KB_PROGRAMM=%~dp0..\..\..\Kerbolin.exe"

echo Kerbolin-Demo: ein Job im Ordner Demo\Jobs\Demo, Datenbank firma.db (SQLite)

call :Lauf GETSCHEMA GetSchm.Bat "TEST AG" SCHEMA KUNDENNR ORT
call :Lauf KUNDE kunde.bat 1002 KUNDE ORT BEMERKUNG
echo So steht es in kunde.bat: vor ^& ^| ^< ^> ( ) ^^ steht ein ^^, %% ist verdoppelt.
echo Wegen des Ausrufezeichens stehen die set-Zeilen ein zweites Mal da, fuer Jobs mit verzoegerter Erweiterung.
type kunde.bat
call :Lauf LETZTERAUFTRAG auftrag.bat 1001 AUFTRAGNR DATUM BETRAG STATUS KUNDE
echo Kunde 1004 hat einen Zeilenumbruch im Namen, den keine set-Zeile tragen kann:
call :Lauf KUNDE kunde.bat 1004 KUNDE

echo.
echo Fertig. Wie die Installation auf die eigene Datenbank zeigt, steht in docs\windows.md
echo des Downloads, Abschnitt "Installing on Windows".

rem Aus dem Explorer gestartet (cmd /c mit dem Namen dieser Datei), bleibt das Fenster offen,
rem bis eine Taste gedrueckt wird.
setlocal EnableDelayedExpansion
set "KB_AUFRUF=!cmdcmdline!"
if defined KB_AUFRUF if /i not "!KB_AUFRUF:%~nx0=!"=="!KB_AUFRUF!" pause
exit /b 0

rem Ein Aufruf: Sektion, Command-Datei, Schluesselwert, dann die Variablen, die er setzt.
rem Die Variablen gelten nur bis zum Ende des Aufrufs.
:Lauf
setlocal
echo.
echo === Kerbolin.exe %1 %2 Dummy %3
"%KB_PROGRAMM%" %1 %2 Dummy %3
set KB_STATUS=%ERRORLEVEL%
echo Exit-Status %KB_STATUS%
if not "%KB_STATUS%"=="0" exit /b
call %2
:Variable
if "%~4"=="" exit /b
if defined %4 (set %4) else echo %4 ist leer
shift /4
goto Variable
