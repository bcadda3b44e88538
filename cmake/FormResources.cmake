# Form resources built into the libraries. A form class's resource lies next
# to its unit as <Unit>.form (UTF-8 text); krop_form_resources turns each one
# into a generated source holding the text and a registrar that enters it
# under the class name of its root entry when the library is loaded:
#
#   krop_form_resources(krop_frame FILES BaseGeneF.form QXFormF.form)
#
# The same file, run as a script (cmake -P), generates one such source.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DFORM=<file> -DRESOURCE=<name for messages> -DOUTPUT=<source>
  file(STRINGS "${FORM}" lines ENCODING UTF-8)
  set(className "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//" OR line MATCHES "^[ \t\r]*$")
      continue()
    endif()
    string(REGEX MATCH "^[ \t]*([Oo][Bb][Jj][Ee][Cc][Tt]|[Ii][Nn][Hh][Ee][Rr][Ii][Tt][Ee][Dd]|[Ii][Nn][Ll][Ii][Nn][Ee])[ \t]+([A-Za-z_][A-Za-z0-9_]*[ \t]*:[ \t]*)?([A-Za-z_][A-Za-z0-9_]*)" header "${line}")
    if(header)
      set(className "${CMAKE_MATCH_3}")
    endif()
    break()
  endforeach()
  if(className STREQUAL "")
    message(FATAL_ERROR "${RESOURCE}: the first entry names no class (object Name: TClass)")
  endif()
  file(READ "${FORM}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(([^,]+,){16})" "\\1\n  " bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
"// Generated from ${RESOURCE} by cmake/FormResources.cmake.
#include \"platform/toolkit/FormResourceRegistry.h\"

namespace {
const unsigned char text[${size} + 1] = {
  ${bytes}0x00};
const TFormResourceRegistrar registrar(\"${className}\", \"${RESOURCE}\", text, ${size});
}  // namespace
")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(KROP_FORM_RESOURCES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(krop_form_resources target)
  cmake_parse_arguments(F "" "" "FILES" ${ARGN})
  foreach(form IN LISTS F_FILES)
    get_filename_component(source "${form}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH resource "${CMAKE_SOURCE_DIR}" "${source}")
    string(MAKE_C_IDENTIFIER "${resource}" stem)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/form_resources/${stem}.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -DFORM=${source} -DRESOURCE=${resource} -DOUTPUT=${output}
              -P "${KROP_FORM_RESOURCES_SCRIPT}"
      DEPENDS "${source}" "${KROP_FORM_RESOURCES_SCRIPT}"
      COMMENT "Embedding form resource ${resource}"
      VERBATIM)
    target_sources(${target} PRIVATE "${output}")
    # The edition-7 objects embed the same resources again, each one's
    # edition-7 variant <Unit>.e7.form where it has one (editions/edition7).
    set_property(TARGET ${target} APPEND PROPERTY KROP_FORMS "${source}")
  endforeach()
endfunction()
