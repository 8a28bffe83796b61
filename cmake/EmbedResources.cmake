# Writes a C++ source holding every resource of a manifest as a byte array, plus the table that the
# resource lookup reads. Run with -DMANIFEST=<resources.txt> -DOUTPUT=<file.cpp>.
# With -DREGISTER=ON the source instead hands each resource to PlatformAddResource while the program
# starts: resources built after the platform library (archives packed by the project's own tools) reach
# the same lookup from a library that only the game links.
# Manifest lines: TYPE NAME FILE (FILE relative to the manifest's folder); a line starting with '#' is a comment.
# The output is rewritten only when its text changes, so an unchanged manifest rebuilds nothing.

get_filename_component(base "${MANIFEST}" DIRECTORY)
file(STRINGS "${MANIFEST}" lines)

set(arrays "")
set(rows "")
set(calls "")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[ \t]*#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX MATCHALL "[^ \t]+" fields "${line}")
  list(LENGTH fields n)
  if(NOT n EQUAL 3)
    message(FATAL_ERROR "${MANIFEST}: expected TYPE NAME FILE, got '${line}'")
  endif()
  list(GET fields 0 type)
  list(GET fields 1 name)
  list(GET fields 2 path)
  if(NOT EXISTS "${base}/${path}")
    message(FATAL_ERROR "${MANIFEST}: missing file ${path}")
  endif()
  file(READ "${base}/${path}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line keeps the generated file readable in a debugger.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND arrays "// ${type} ${name} from ${path}\nconst unsigned char kResource${count}[] = {\n  ${bytes}0x00};\n\n")
  string(APPEND rows "    {\"${type}\", \"${name}\", kResource${count}, ${size}},\n")
  string(APPEND calls "    PlatformAddResource(\"${type}\", \"${name}\", kResource${count}, ${size});\n")
  math(EXPR count "${count} + 1")
endforeach()

if(count EQUAL 0)
  set(rows "    {nullptr, nullptr, nullptr, 0},\n")
endif()

if(REGISTER)
  get_filename_component(manifestName "${MANIFEST}" NAME)
  set(text "// Written by the build from ${manifestName}; not to be edited.\n#include \"platform/Win32Resource.h\"\n\nnamespace {\n${arrays}struct BuiltinRegistration {\n  BuiltinRegistration() {\n${calls}  }\n};\n\nconst BuiltinRegistration g_builtinRegistration;\n}  // namespace\n")
else()
  set(text "// Written by the build from resources/resources.txt; not to be edited.\n#include \"platform/BuiltinResources.h\"\n\nnamespace {\n${arrays}}  // namespace\n\nconst PlatformBuiltinResource g_platformBuiltinResources[] = {\n${rows}};\nconst size_t g_platformBuiltinResourceCount = ${count};\n")
endif()

set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
