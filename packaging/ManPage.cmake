# Writes the manual page of one program from its --help and --version, with help2man; for tarnctl
# a section with the help of every command. Run with -D PROGRAM, NAME, HELP2MAN, OUT and
# COMMANDS (comma-separated).
get_filename_component(program_name ${PROGRAM} NAME)
set(include_file ${OUT}.h2m)
set(sections "")
string(REPLACE "," ";" COMMANDS "${COMMANDS}")
if(COMMANDS)
  string(APPEND sections "[COMMANDS]\n")
  foreach(command ${COMMANDS})
    execute_process(COMMAND ${PROGRAM} help ${command} OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${program_name} help ${command} failed")
    endif()
    # Shown as it is printed: a backslash is roff's escape, a leading dot a request.
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(APPEND sections ".SS ${command}\n.nf\n${text}.fi\n")
  endforeach()
endif()
set(include_option "")
if(sections)
  file(WRITE ${include_file} "${sections}")
  set(include_option --include=${include_file})
endif()
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name=${NAME} ${include_option} --output=${OUT}
          ${PROGRAM}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${program_name}")
endif()
