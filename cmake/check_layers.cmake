# Fails when a library's code includes a folder above it. Run as a script:
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P cmake/check_layers.cmake
# Each rule names a folder and the folders its code may include besides its
# own; a source follows the longest folder that holds it. Tests (any tests/
# folder, extractors/testsupport) may use whatever they test with and are
# not checked. docs/architecture.md draws the same table.
cmake_minimum_required(VERSION 3.25)

set(toolkit_core toolkit/console toolkit/geometry toolkit/weed toolkit/linkage toolkit/slopebreak
    toolkit/centroid toolkit/toolkit.h)
# The joiner's own headers every part of it may use: its settings, console
# and statuses.
set(joiner_base
    "joiner/run_config.h,joiner/console_print.h,joiner/diag.h,joiner/exit_status.h,joiner/buffer_limits.h,joiner/fixed_text.h,joiner/level_rules.h")
set(rules
  "format="
  "protocol=format"
  "pointlist="
  "pointlist/sorvik=pointlist,help"
  "help="
  "testsupport="
  "client=format,protocol"
  "host=format,protocol,help"
  "toolkit=format,protocol,client"
  "extractors=format,protocol,client,toolkit,pointlist,help"
  "joiner=format,protocol,client,toolkit,pointlist,help"
  # Inside the joiner, from the bottom: the run's settings and links, the
  # engine that walks, the options and the output it calls through its
  # hooks, and the stages above them that answer the hooks.
  "joiner/run=format,protocol,client,toolkit,pointlist,help,${joiner_base}"
  "joiner/engine=format,protocol,client,toolkit,pointlist,help,${joiner_base},joiner/run"
  "joiner/options=format,protocol,client,toolkit,pointlist,help,${joiner_base},joiner/run,joiner/engine"
  "joiner/output=format,protocol,client,toolkit,pointlist,help,${joiner_base},joiner/run,joiner/engine,joiner/options"
  "tools=format,protocol,client,host,help"
  "tools/dgntool=tools,format,protocol,client,host,help,joiner,driver/fingerprint"
  "tools/render=format"
  "frontend=tools/render,help")
# The toolkit's pure part: no host request, so no client library.
foreach(folder IN LISTS toolkit_core)
  list(JOIN toolkit_core "," core)
  list(APPEND rules "${folder}=format,${core}")
endforeach()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

# The rule of the longest folder holding `source`.
function(rule_of source out_folder out_allowed)
  set(best "")
  set(best_allowed "")
  foreach(rule IN LISTS rules)
    string(REPLACE "=" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(LENGTH parts count)
    set(allowed "")
    if(count GREATER 1)
      list(GET parts 1 allowed)
      string(REPLACE "," ";" allowed "${allowed}")
    endif()
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    if((source STREQUAL folder OR source MATCHES "^${folder}/") AND length GREATER best_length)
      set(best "${folder}")
      set(best_allowed "${allowed}")
    endif()
  endforeach()
  set(${out_folder} "${best}" PARENT_SCOPE)
  set(${out_allowed} "${best_allowed}" PARENT_SCOPE)
endfunction()

set(sources "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "[/=].*$" "" top "${rule}")
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
set(faults "")
foreach(source IN LISTS sources)
  if(source MATCHES "/tests/" OR source MATCHES "^extractors/testsupport/")
    continue()
  endif()
  rule_of("${source}" folder allowed)
  if(NOT folder)
    continue()  # applications outside the floors: bench/
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" target "${line}")
    set(ok FALSE)
    foreach(prefix IN LISTS folder allowed)
      if(target STREQUAL prefix OR target MATCHES "^${prefix}/")
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      list(APPEND faults "${source}: includes ${target}, which ${folder}/ may not use")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "A library includes a folder above it (see docs/architecture.md):\n  ${text}")
endif()

# One home per fact: a fact written down twice drifts apart. Each entry is
# a pattern of source lines, "@" and the one folder whose code may hold it (none:
# a library made for the job holds it, never our code).
set(facts
  "constexpr int kMaxBreakIntervals = @toolkit/slopebreak"
  "(encode|decode)_radix50\\(@format"
  "constexpr [a-z:0-9_]+ k[A-Za-z]+ = (1011|934)[^0-9]@protocol"
  "PRIME64_[1-5]@")
set(fact_faults "")
foreach(source IN LISTS sources)
  if(source MATCHES "/tests/")
    continue()
  endif()
  foreach(fact IN LISTS facts)
    string(REPLACE "@" ";" parts "${fact}")
    list(GET parts 0 pattern)
    list(LENGTH parts count)
    set(home "")
    if(count GREATER 1)
      list(GET parts 1 home)
    endif()
    if(home AND source MATCHES "^${home}/")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} hits REGEX "${pattern}")
    foreach(hit IN LISTS hits)
      # A use is not a definition: only a definition, or a function of the
      # same name defined again, counts.
      if(NOT hit MATCHES "^[ \t]*(return|else|case) " AND hit MATCHES "^[ \t]*(inline |static |std::|[A-Za-z_:<>]+ )*[A-Za-z_:]*(${pattern})")
        if(home)
          list(APPEND fact_faults "${source}: ${hit} (its home is ${home}/)")
        else()
          list(APPEND fact_faults "${source}: ${hit} (a library holds it)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(fact_faults)
  list(JOIN fact_faults "\n  " text)
  message(FATAL_ERROR "A fact is defined outside its one home (see docs/architecture.md):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
