# Fails when a source of the toolkit's pure part includes the client
# library, the host or the placing part of the toolkit.
#   cmake -DROOT=<toolkit folder> -DFOLDERS=<comma-separated folders> -P check_core_includes.cmake
string(REPLACE "," ";" folders "${FOLDERS}")
set(forbidden "^#include \"(client|host|toolkit/(output|complex|label|zinger))/")
set(offenders)
foreach(folder ${folders})
  file(GLOB sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "${forbidden}")
    foreach(line ${includes})
      list(APPEND offenders "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "The pure toolkit includes what it must not:\n  ${text}")
endif()
