# Manual pages for relikto and relikto-cli, written at build time by help2man from each
# program's own --help (man/write-manpage), with the sections --help does not hold
# (exit status, files, examples) from man/<program>.h2m. Rewritten whenever the program
# is relinked, so a new option or subcommand appears in its page by itself.
find_program(RELIKTO_HELP2MAN help2man)
if(NOT RELIKTO_HELP2MAN)
  message(WARNING "help2man not found: the package is built without manual pages (scripts/setup installs it)")
  return()
endif()

set(RELIKTO_MAN_SUMMARY "finds and deletes what removed macOS applications left behind")
set(relikto_man_pages)
foreach(program relikto relikto-cli)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/man/write-manpage $<TARGET_FILE:${program}> ${PROJECT_VERSION}
            ${RELIKTO_MAN_SUMMARY} ${CMAKE_CURRENT_LIST_DIR}/man/${program}.h2m ${page}
    DEPENDS ${program} ${CMAKE_CURRENT_LIST_DIR}/man/write-manpage ${CMAKE_CURRENT_LIST_DIR}/man/${program}.h2m
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  list(APPEND relikto_man_pages ${page})
endforeach()
add_custom_target(manpages ALL DEPENDS ${relikto_man_pages})
install(FILES ${relikto_man_pages} DESTINATION share/man/man1)
