# cmake -DSOURCE_DIR=<tree> -P check_layer_includes.cmake
# Fails when a file of one layer includes a header of a layer above it. The link check
# catches calls upward; this one catches the types, constants and inline code a header
# would carry down. Folders are matched longest first, so interp/commands/ is not interp/.
# The configuration chooser stands beside the stack: it may include the platform layer
# and its own headers (its core without the dialog's), and nothing of the stack includes it.
# The pendant libraries stand beside it likewise: they include only their own headers, and
# the stack includes of them only the interface header the two sides share.
set(layer_folders
  "platform/:0" "app/settings/:1" "app/texts/:1" "app/state/:1" "motion/shared/:1"
  "import/:3"
  "interp/commands/:6" "interp/:2"
  "motion/jobs/:10" "motion/:4"
  "app/settings_file/:5" "app/user_data/:5"
  "devices/:7" "machine/:8" "digitize/:9" "app/startup/:11" "ui/core/:12" "ui/:13")

function(layer_of path out)
  set(rank "")
  foreach(entry IN LISTS layer_folders)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 prefix)
    list(GET parts 1 r)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(rank ${r})
      break()
    endif()
  endforeach()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
  ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h
  ${SOURCE_DIR}/interp/*.cpp ${SOURCE_DIR}/interp/*.h
  ${SOURCE_DIR}/motion/*.cpp ${SOURCE_DIR}/motion/*.h
  ${SOURCE_DIR}/machine/*.cpp ${SOURCE_DIR}/machine/*.h
  ${SOURCE_DIR}/devices/*.cpp ${SOURCE_DIR}/devices/*.h
  ${SOURCE_DIR}/digitize/*.cpp ${SOURCE_DIR}/digitize/*.h
  ${SOURCE_DIR}/import/*.cpp ${SOURCE_DIR}/import/*.h
  ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h
  ${SOURCE_DIR}/chooser/*.cpp ${SOURCE_DIR}/chooser/*.h
  ${SOURCE_DIR}/pendant/*.cpp ${SOURCE_DIR}/pendant/*.h)
set(chooser_may_include
  "chooser/core/:platform/,chooser/core/"
  "chooser/:platform/,chooser/")

# Sets `out` to TRUE when `file` (of the chooser) may include `header`; files outside the
# chooser may include none of its headers.
function(chooser_allows file header out)
  string(FIND "${file}" "chooser/" mine)
  if(NOT mine EQUAL 0)
    string(FIND "${header}" "chooser/" theirs)
    if(theirs EQUAL 0)
      set(${out} FALSE PARENT_SCOPE)
    else()
      set(${out} TRUE PARENT_SCOPE)
    endif()
    return()
  endif()
  foreach(entry IN LISTS chooser_may_include)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 prefix)
    list(GET parts 1 allowed)
    string(FIND "${file}" "${prefix}" at)
    if(at EQUAL 0)
      string(REPLACE "," ";" allowed "${allowed}")
      foreach(folder IN LISTS allowed)
        string(FIND "${header}" "${folder}" hit)
        if(hit EQUAL 0)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endforeach()
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Sets `out` to TRUE when `file` may include `header` as far as the pendant libraries go.
function(pendant_allows file header out)
  string(FIND "${file}" "pendant/" mine)
  string(FIND "${header}" "pendant/" theirs)
  if(mine EQUAL 0)
    if(theirs EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    else()
      string(FIND "${header}" "platform/" platform)
      if(platform EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
      else()
        set(${out} FALSE PARENT_SCOPE)
      endif()
    endif()
  elseif(theirs EQUAL 0 AND NOT header STREQUAL "pendant/pendant_api.h")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(upward 0)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of("${header}" theirs)
    if(NOT own STREQUAL "" AND NOT theirs STREQUAL "" AND theirs GREATER own)
      message(SEND_ERROR "${file} includes ${header}, a header of a layer above it")
      math(EXPR upward "${upward} + 1")
    endif()
    chooser_allows("${file}" "${header}" allowed)
    if(NOT allowed)
      message(SEND_ERROR "${file} includes ${header}: the chooser shares only the platform layer with the controller, and its core does without its dialog")
      math(EXPR upward "${upward} + 1")
    endif()
    pendant_allows("${file}" "${header}" allowed)
    if(NOT allowed)
      message(SEND_ERROR "${file} includes ${header}: the pendant libraries share only pendant/pendant_api.h with the controller")
      math(EXPR upward "${upward} + 1")
    endif()
  endforeach()
endforeach()
if(upward GREATER 0)
  message(FATAL_ERROR "${upward} includes reach up a layer")
endif()
message(STATUS "No include reaches up a layer")
