# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS): adds the field
# Built-Using to each .deb, naming the source packages whose code the programs carry
# (CPACK_KERBOLIN_BUILT_USING, e.g. "sqlite3 (= 3.40.1-2+deb12u2)"). CPack knows no such
# field; the archive tools then know that the package must be built again when one of those
# sources gets an update.
if(NOT CPACK_KERBOLIN_BUILT_USING)
  return()
endif()
find_program(dpkg_deb dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${dpkg_deb} --raw-extract ${package} ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  if(NOT control MATCHES "\nBuilt-Using:")
    string(STRIP "${control}" control)
    file(WRITE ${tree}/DEBIAN/control "${control}\nBuilt-Using: ${CPACK_KERBOLIN_BUILT_USING}\n")
  endif()
  execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zxz --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
