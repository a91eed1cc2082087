# cmake --install build --prefix P lays the tool chain out as a Linux tool:
#   P/bin                      the programs, the driver vornel.pl and vornel-batch
#   P/share/vornel             dgnhost.rsc, the TCB variable table
#   P/share/vornel/perl5       the driver's modules (it looks there from bin)
#   P/share/doc/vornel         the README, the option reference it links to
#                              (docs/options) and the window's help page
#   P/share/man/man1           the manual pages
#   P/include/vornel, P/lib    the design-file client library, and
#   P/lib/pkgconfig/vornel-client.pc to compile against it
if(VORNEL_PARTS)
  return()  # a developer's partial tree has no install
endif()
include(GNUInstallDirs)
install(TARGETS ${VORNEL_PROGRAMS} RUNTIME DESTINATION bin)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/driver/vornel.pl ${CMAKE_SOURCE_DIR}/driver/vornel-batch DESTINATION bin)

file(GLOB driver_modules ${CMAKE_SOURCE_DIR}/driver/Vornel/*.pm)
install(FILES ${driver_modules} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Vornel/Help.pm
        DESTINATION share/vornel/perl5/Vornel)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/dgnhost.rsc DESTINATION share/vornel)
# vornelf looks for its help page in ../share/doc/vornel from its own folder.
install(FILES ${CMAKE_SOURCE_DIR}/frontend/help/vornelf-help.html DESTINATION share/doc/vornel)
install(FILES ${VORNEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README beside the pages made from docs/options, with the option pages
# and the picture it links to in the folders its links name.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/options DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md")
install(FILES ${CMAKE_SOURCE_DIR}/docs/contours-before-after.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The client library: its archives in link order, and the headers of the
# folders it includes, under include/vornel with their folder names.
set(client_archives vornel_database vornel_operations vornel_session vornel_listfile vornel_connection
    vornel_reader vornel_protocol vornel_format)
install(TARGETS ${client_archives} ARCHIVE DESTINATION lib/vornel)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/client ${CMAKE_SOURCE_DIR}/protocol ${CMAKE_SOURCE_DIR}/format
        DESTINATION include/vornel
        FILES_MATCHING PATTERN "*.h"
        PATTERN "tests" EXCLUDE)
list(TRANSFORM client_archives PREPEND "-l" OUTPUT_VARIABLE client_link_flags)
list(JOIN client_link_flags " " VORNEL_CLIENT_LIBS)
configure_file(${CMAKE_SOURCE_DIR}/cmake/vornel-client.pc.in ${CMAKE_BINARY_DIR}/vornel-client.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vornel-client.pc DESTINATION lib/pkgconfig)

# Installed into a temporary prefix, the chain runs from there, the pages
# render and the README's client example compiles and runs.
add_test(NAME Install.ChainRunsFromATemporaryPrefix
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/install-test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(Install.ChainRunsFromATemporaryPrefix PROPERTIES TIMEOUT 300)
