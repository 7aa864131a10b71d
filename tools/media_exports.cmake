# cmake -DNM=nm -DLIB=libballworks_media.so -DOUT=list -P media_exports.cmake
# Writes the linker's dynamic list for a program that loads the media library:
# every symbol the library leaves for its loader to give, and every object the
# library and the program may both hold a copy of (an inline variable such as
# the stop signal's flag, a type's typeinfo), so that the two share the
# program's one. A program exports only those (names it does not define are
# passed over by the linker), not the whole engine, so its symbol table stays
# small and the code nothing calls can go.
execute_process(COMMAND ${NM} -D ${LIB} OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the symbols ${LIB} needs")
endif()
string(REPLACE "\n" ";" lines "${listed}")
set(text "{\n")
foreach(line ${lines})
  # "[address] type name": U and w are left for the loader to give, u, V and
  # v objects of which the program holds the copy that counts.
  string(STRIP "${line}" line)
  if(NOT line MATCHES "(^| )([UwuVv]) ([^ ]+)$")
    continue()
  endif()
  string(REGEX REPLACE "@.*$" "" name "${CMAKE_MATCH_3}")
  string(APPEND text "  ${name};\n")
endforeach()
string(APPEND text "};\n")
# Rewritten only when it changes, so the programs are linked again only then.
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
