# What the script tests of the sample program share: a fresh project folder
# holding the sample data, the program's batch run on it as a project file
# sets it up, and files compared byte for byte.
#
#   include(${CMAKE_CURRENT_LIST_DIR}/RunSupport.cmake)
#
# It reads EMULATOR, PROGRAM and SOURCE_DIR as the script was given them,
# and RUN_TIMEOUT (seconds a batch run may take; 120 unless the script sets it).
if(NOT DEFINED RUN_TIMEOUT)
  set(RUN_TIMEOUT 120)
endif()

# Empties the folder `dir` and puts the sample into it as kunden.txt in
# Windows-1252, as the program's users keep their files.
function(qo_sample_project dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND iconv -f UTF-8 -t CP1252 ${SOURCE_DIR}/sample/kunden.txt.utf8
                  OUTPUT_FILE ${dir}/kunden.txt RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "iconv failed")
  endif()
endfunction()

# Runs the program in batch mode on the project folder `dir` with `ini` as
# its project file. The exit code goes to `rc_var`, the log of this run (""
# when it wrote none) to `log_var`, what it wrote to the console's error
# output to `err_var`.
function(qo_run_batch dir ini rc_var log_var err_var)
  file(WRITE ${dir}/qoconvert.ini "${ini}")
  file(REMOVE ${dir}/qoconvert.log)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} /batch ${dir}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT ${RUN_TIMEOUT})
  set(log "")
  if(EXISTS ${dir}/qoconvert.log)
    file(READ ${dir}/qoconvert.log log)
  endif()
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(${log_var} "${log}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

# A batch run that must succeed: anything but exit code 0 ends the script
# with `what`, the project file, the console and the log.
function(qo_convert what dir ini)
  qo_run_batch(${dir} "${ini}" rc log err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${rc}\n${ini}\n${err}\nlog:\n${log}")
  endif()
endfunction()

# 0 in `var` when the two files hold the same bytes. Compared as files:
# CMake's strings would lose the carriage returns.
function(qo_compare_files got expected var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${got} ${expected} RESULT_VARIABLE differs)
  set(${var} "${differs}" PARENT_SCOPE)
endfunction()
