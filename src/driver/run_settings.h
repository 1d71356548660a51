// The connection settings of a run: looked up in the installation's system configuration
// file and taken over into the run state by the run's rules.
#ifndef KERBOLIN_DRIVER_RUN_SETTINGS_H_
#define KERBOLIN_DRIVER_RUN_SETTINGS_H_

// Clears runState's net8, schema, login and pass, then reads the five settings from the
// system configuration file into net8, schema, login, pass and dbSystem: NET8 and SCHEMA
// only when they have 1 to 200 characters, SCHEMA without its last character. Returns 0;
// kExitNoSysConfig when the file cannot be opened as a regular file (nothing is printed);
// kExitNoSession after printing which setting is no text of the settings' code page. Before
// anything is decrypted the process is kept out of core dumps; no decrypted text but the
// run state's copies outlives the call.
int LoadConnectionSettings();

#endif  // KERBOLIN_DRIVER_RUN_SETTINGS_H_
