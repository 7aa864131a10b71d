# cmake -DNM=nm -DLIB=libballworks_media.so -DOUT=list -P media_exports.cmake
# Writes the linker's dynamic list for a program that loads the media library:
# every symbol the library leaves for its loader to give. A program exports only
# those (names it does not define are passed over by the linker), not the whole
# engine, so its symbol table stays small and the code nothing calls can go.
execute_process(COMMAND ${NM} -D --undefined-only ${LIB} OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols ${LIB} needs")
endif()
string(REPLACE "\n" ";" lines "${listed}")
set(text "{\n")
foreach(line ${lines})
  string(STRIP "${line}" line)
  string(REGEX REPLACE "^.* " "" name "${line}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  if(NOT name STREQUAL "")
    string(APPEND text "  ${name};\n")
  endif()
endforeach()
string(APPEND text "};\n")
# Rewritten only when it changes, so the programs are linked again only then.
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
