# SQLite compiled into the programs from an amalgamation: sqlite3.c and sqlite3.h in the
# folder KERBOLIN_SQLITE_AMALGAMATION, which scripts/sqlite-amalgamation.sh makes from
# Debian's source package. The Windows build takes this way (Debian has no SQLite for
# mingw); Linux links Debian's static libsqlite3.a (cmake/sqlite-static.cmake).
# Gives the target SQLite::SQLite3, as find_package(SQLite3) does.
if(NOT EXISTS ${KERBOLIN_SQLITE_AMALGAMATION}/sqlite3.c
   OR NOT EXISTS ${KERBOLIN_SQLITE_AMALGAMATION}/sqlite3.h)
  message(FATAL_ERROR "No sqlite3.c and sqlite3.h in ${KERBOLIN_SQLITE_AMALGAMATION}: "
                      "scripts/sqlite-amalgamation.sh makes them")
endif()
if(EXISTS ${KERBOLIN_SQLITE_AMALGAMATION}/VERSION)
  file(READ ${KERBOLIN_SQLITE_AMALGAMATION}/VERSION sqlite_version)
  string(STRIP "${sqlite_version}" sqlite_version)
  message(STATUS "SQLite linked in: ${sqlite_version}")
endif()

add_library(kerbolin_sqlite3 STATIC ${KERBOLIN_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(kerbolin_sqlite3 SYSTEM PUBLIC ${KERBOLIN_SQLITE_AMALGAMATION})
# The options of a tool that reads one row per run, on one thread. The session switches off
# what it must at run time as well (see src/db/sqlite_backend.cc); these leave the code out.
target_compile_definitions(kerbolin_sqlite3 PRIVATE
  # One thread calls SQLite. The watchdog's sqlite3_interrupt from its own thread only sets
  # a flag, which needs no mutex.
  SQLITE_THREADSAFE=0
  # No extension can be loaded: load_extension() and its C function are left out.
  SQLITE_OMIT_LOAD_EXTENSION
  # "x" is a name only, never a string literal when no column of that name exists.
  SQLITE_DQS=0
  # A file name is a file name, never a URI with options.
  SQLITE_USE_URI=0
  # Memory statistics stay on: the session's hard heap limit is counted with them.
  SQLITE_DEFAULT_MEMSTATUS=1
  # Files are opened through their wide names only.
  SQLITE_WIN32_NO_ANSI
  # The functions and the LIKE of Debian's SQLite, so that a query answers alike on Windows
  # and Linux. Not built in: full-text search (with it fts3_tokenizer() and its switch),
  # R*Tree and the other virtual tables a one-row query does not need.
  SQLITE_ENABLE_MATH_FUNCTIONS
  SQLITE_SOUNDEX
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  # What the programs never call (a build that calls it again fails to link).
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_SHARED_CACHE)
# SQLite is not our code: its warnings are not ours to mend, and nobody steps through it.
target_compile_options(kerbolin_sqlite3 PRIVATE -w -g0)
if(NOT WIN32)
  target_link_libraries(kerbolin_sqlite3 PUBLIC m)
endif()
add_library(SQLite::SQLite3 ALIAS kerbolin_sqlite3)
