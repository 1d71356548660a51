// What differs between Windows and POSIX in reading from a terminal.
#ifndef KERBOLIN_PLATFORM_CONSOLE_INPUT_OS_H_
#define KERBOLIN_PLATFORM_CONSOLE_INPUT_OS_H_

// Whether standard input is a terminal (a console window on Windows).
bool StdinIsTerminal();

// Shows or hides what is typed on standard input. Returns false when it cannot. While it
// is hidden, an interrupt shows it again before the process ends.
bool SetStdinEcho(bool on);

#endif  // KERBOLIN_PLATFORM_CONSOLE_INPUT_OS_H_
