// The help a call with too few arguments gets.
#ifndef KERBOLIN_DRIVER_USAGE_H_
#define KERBOLIN_DRIVER_USAGE_H_

// Prints the framed banner that names the tool and what it does.
void PrintBanner();

// Prints the command format with an example call.
void PrintUsage();

#endif  // KERBOLIN_DRIVER_USAGE_H_
