# Fails when a library's code includes a folder above it. Run as a script:
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P cmake/check_layers.cmake
# Each folder may include itself and the folders listed for it; tests
# (any tests/ folder, extractors/testsupport) may use whatever they test
# with and are not checked. ARCHITECTURE.md draws the same table.
cmake_minimum_required(VERSION 3.25)

set(allowed_format "")
set(allowed_protocol "format")
set(allowed_pointlist "")
set(allowed_testsupport "")
set(allowed_client "format;protocol")
set(allowed_host "format;protocol")
set(allowed_toolkit "format;protocol;client")
set(allowed_extractors "format;protocol;client;toolkit;pointlist")
set(allowed_joiner "format;protocol;client;toolkit;pointlist")
set(allowed_tools "format;protocol;client;host")
set(layered format protocol pointlist testsupport client host toolkit extractors joiner tools)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(faults "")
foreach(folder IN LISTS layered)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    if(source MATCHES "/tests/" OR source MATCHES "^extractors/testsupport/")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder OR target IN_LIST allowed_${folder})
        continue()
      endif()
      list(APPEND faults "${source}: includes ${target}/, which ${folder}/ may not use")
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "A library includes a folder above it (see ARCHITECTURE.md):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
