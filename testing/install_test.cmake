# Installs the build into a fresh prefix, checks that exactly the program and
# its man page arrive, and rewrites the sample report with the installed
# program. Run with -DBUILD_DIR -DCONFIG -DWORK_DIR -DSOURCE_DIR -DVERSION -P.

set(prefix ${WORK_DIR}/prefix)
set(run_dir ${WORK_DIR}/run)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${run_dir})

set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install: status ${rc}\n${out}${err}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
if(NOT installed STREQUAL "bin/narrowtab;share/bash-completion/completions/narrowtab;share/man/man1/narrowtab.1")
  message(FATAL_ERROR "installed: ${installed}")
endif()
set(exe ${prefix}/bin/narrowtab)

# The completion, sourced as bash-completion sources it: the function is
# named, and it offers the long options and the encodings.
find_program(BASH bash)
if(BASH)
  set(completion ${prefix}/share/bash-completion/completions/narrowtab)
  execute_process(COMMAND ${BASH} -c "source '${completion}' && complete -p narrowtab && COMP_WORDS=(narrowtab --ch) && COMP_CWORD=1 && _narrowtab && echo \"\${COMPREPLY[*]}\" && COMP_WORDS=(narrowtab -e k) && COMP_CWORD=2 && _narrowtab && echo \"\${COMPREPLY[*]}\""
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "complete -o filenames -o nospace -F _narrowtab narrowtab\n--check\nkoi8-r\n")
    message(FATAL_ERROR "completion: status ${rc}\n${out}${err}")
  endif()
endif()

# The installed program rewrites a report in place.
set(testdata ${SOURCE_DIR}/app/testdata)
file(COPY_FILE ${testdata}/sample_balance.in ${run_dir}/balance.txt)
execute_process(COMMAND ${exe} balance.txt WORKING_DIRECTORY ${run_dir}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "narrowtab balance.txt: status ${rc}\n${out}${err}")
endif()
file(SHA256 ${run_dir}/balance.txt got)
file(SHA256 ${testdata}/sample_balance.out want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the installed program did not rewrite balance.txt as sample_balance.out")
endif()
file(GLOB left RELATIVE ${run_dir} ${run_dir}/*)
if(NOT left STREQUAL "balance.txt")
  message(FATAL_ERROR "left in the directory: ${left}")
endif()

# The program and its man page show the same version, the project's.
execute_process(COMMAND ${exe} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "narrowtab ${VERSION}\n")
  message(FATAL_ERROR "narrowtab --version: status ${rc}, \"${out}\"")
endif()
file(STRINGS ${prefix}/share/man/man1/narrowtab.1 th REGEX "^\\.TH ")
if(NOT th MATCHES "\"narrowtab ${VERSION}\"")
  message(FATAL_ERROR "the man page is not of version ${VERSION}: ${th}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
