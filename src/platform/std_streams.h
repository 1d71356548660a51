// Standard output is for people; the calling job learns the outcome from the exit status and
// the command file. A console that is closed or gone must change neither.
#ifndef KERBOLIN_PLATFORM_STD_STREAMS_H_
#define KERBOLIN_PLATFORM_STD_STREAMS_H_

// Called first thing in a run. Makes sure that the standard streams cannot take a file the
// run opens later, and that writing to a console nobody reads any more does not end the
// process: such writes fail quietly.
void GuardStandardStreams();

#endif  // KERBOLIN_PLATFORM_STD_STREAMS_H_
