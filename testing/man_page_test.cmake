# The man page renders without a single warning, with every section and the
# project version in it. Run with -DMAN_PAGE=... -DVERSION=... -P.

find_program(GROFF groff)
if(NOT GROFF)
  message("SKIPPED: groff is not installed")
  return()
endif()

# -k runs preconv, as man does, for the UTF-8 text.
execute_process(COMMAND ${GROFF} -k -ww -z -Tutf8 -man ${MAN_PAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -ww: status ${rc}\n${err}")
endif()

# As a reader opens it, where man-db is installed.
find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${MAN} --warnings=w -l ${MAN_PAGE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "man -l: status ${rc}\n${err}")
  endif()
endif()

find_program(MANDOC mandoc)
if(MANDOC)
  execute_process(COMMAND ${MANDOC} -Tlint -W warning ${MAN_PAGE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    message(FATAL_ERROR "mandoc -Tlint: status ${rc}\n${out}${err}")
  endif()
endif()

execute_process(COMMAND ${GROFF} -k -Tutf8 -P-cbou -man ${MAN_PAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "groff: status ${rc}\n${err}")
endif()
set(wanted
    "NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "EXIT STATUS" "DIAGNOSTICS" "EXAMPLES" "CAVEATS"
    "Не введено имя файла" "В файле нет таблицы" "report11.txt" "narrowtab ${VERSION}" "./--help")
foreach(w IN LISTS wanted)
  string(FIND "${text}" "${w}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the rendered man page lacks \"${w}\":\n${text}")
  endif()
endforeach()
