# SQLite linked into the programs from Debian's static library (libsqlite3.a of
# libsqlite3-dev): the same build, options and hardening flags as Debian's shared
# libsqlite3.so.0. A run that loads the shared library spends twice as many instructions
# binding SQLite's symbols to SQLite itself as on its own work; linked in, those bindings
# are resolved when the program is linked. The price: the program carries its SQLite, and a
# security update of Debian's SQLite reaches it only when the program is built again
# (docs/decisions.md). Gives the target SQLite::SQLite3, as find_package(SQLite3) does.
find_path(KERBOLIN_SQLITE_INCLUDE_DIR sqlite3.h)
find_library(KERBOLIN_SQLITE_ARCHIVE NAMES libsqlite3.a)
if(NOT KERBOLIN_SQLITE_INCLUDE_DIR OR NOT KERBOLIN_SQLITE_ARCHIVE)
  message(FATAL_ERROR "No static SQLite (libsqlite3.a and sqlite3.h): install libsqlite3-dev, "
                      "or link the shared library with -DKERBOLIN_SQLITE_STATIC=OFF")
endif()
file(STRINGS ${KERBOLIN_SQLITE_INCLUDE_DIR}/sqlite3.h sqlite_version_line
     REGEX "^#define SQLITE_VERSION +\"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" sqlite_version "${sqlite_version_line}")
message(STATUS "SQLite linked in: ${sqlite_version} from ${KERBOLIN_SQLITE_ARCHIVE}")

add_library(kerbolin_sqlite3 STATIC IMPORTED)
set_target_properties(kerbolin_sqlite3 PROPERTIES
  IMPORTED_LOCATION ${KERBOLIN_SQLITE_ARCHIVE}
  INTERFACE_INCLUDE_DIRECTORIES ${KERBOLIN_SQLITE_INCLUDE_DIR})
# What Debian's shared SQLite takes from the C library: its mutexes, dlopen for the
# extensions it is built with (switched off at run time), and the math functions.
target_link_libraries(kerbolin_sqlite3 INTERFACE Threads::Threads ${CMAKE_DL_LIBS} m)
add_library(SQLite::SQLite3 ALIAS kerbolin_sqlite3)

# The source package the library comes from, for the Debian package's Built-Using field.
find_program(KERBOLIN_DPKG_QUERY dpkg-query)
if(KERBOLIN_DPKG_QUERY)
  execute_process(COMMAND ${KERBOLIN_DPKG_QUERY} --search ${KERBOLIN_SQLITE_ARCHIVE}
                  OUTPUT_VARIABLE sqlite_owner RESULT_VARIABLE sqlite_owner_status ERROR_QUIET)
  string(REGEX REPLACE ":.*" "" sqlite_owner "${sqlite_owner}")
  if(sqlite_owner_status EQUAL 0 AND sqlite_owner)
    execute_process(COMMAND ${KERBOLIN_DPKG_QUERY} --show
                            "--showformat=\${source:Package} (= \${source:Version})" ${sqlite_owner}
                    OUTPUT_VARIABLE KERBOLIN_SQLITE_BUILT_USING ERROR_QUIET)
  endif()
endif()
