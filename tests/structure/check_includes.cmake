# Fails when a folder of src/ includes a header of a folder it may not use: use runs one way,
# from the program's start down through the windows to the toolkit, the data layer and files.
# Run as: cmake -DSOURCE_DIR=<repository> -P check_includes.cmake

cmake_minimum_required(VERSION 3.25)
# Which folders each folder may include from (besides itself).
set(allowed_io "")
set(allowed_data/fb "io")
set(allowed_data "data/fb;io")
set(allowed_xls "io")
set(allowed_help "")
set(allowed_reports/engine "io")
set(allowed_reports/export "reports/engine;io;xls")
set(allowed_reports/preview "reports/engine;reports/export")
set(allowed_reports/designer "reports/engine;reports/export;reports/preview;ui")
set(allowed_reports/container
  "reports/engine;reports/export;reports/preview;reports/designer;ui;data;data/fb;io")
# The grids still read the Firebird layer directly.
set(allowed_ui "data/fb")
set(allowed_notification "ui;data;data/fb;io")
# The check-in, check-out and definitions windows still register themselves through the main
# window's registry.
set(allowed_register "mainwindow;ui;data;data/fb;io")
set(allowed_definitions "mainwindow;ui;data;data/fb;io")
set(allowed_mainwindow "help;reports/container;ui;xls;data;data/fb;io")
set(ruled io data/fb data xls help reports/engine reports/export reports/preview reports/designer
  reports/container ui notification register definitions mainwindow)

# A source file's folder: reports/* and data/fb count as folders of their own.
function(folder_of path out)
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${path})
  get_filename_component(dir ${rel} DIRECTORY)
  if(dir MATCHES "^(reports/[^/]+|data/fb)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" top ${dir})
    set(${out} ${top} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE headers ${SOURCE_DIR}/src/*.h)
foreach(h IN LISTS headers)
  get_filename_component(name ${h} NAME)
  folder_of(${h} f)
  set(home_${name} ${f})
endforeach()

set(faults "")
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(s IN LISTS sources)
  folder_of(${s} from)
  if(NOT from IN_LIST ruled)
    continue()
  endif()
  file(STRINGS ${s} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" inc "${line}")
    get_filename_component(name ${inc} NAME)
    set(to "${home_${name}}")
    if(to STREQUAL "" OR to STREQUAL from OR to IN_LIST allowed_${from})
      continue()
    endif()
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${s})
    string(APPEND faults "  ${rel} (${from}) includes ${name} (${to})\n")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the one-way rule:\n${faults}")
endif()
message(STATUS "Every include follows the one-way rule")
