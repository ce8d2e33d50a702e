# Run by `cmake --install`: installs the desktop entry with the installed program's full path
# in Exec, so a launcher starts it whether or not its folder (~/.local/bin, /usr/local/bin)
# is on the launcher's PATH. Reads the prefix given at install time.
#   LARKSPAN_ENTRY: the entry in the sources, with the line Exec=larkspan;
#   LARKSPAN_BINDIR, LARKSPAN_DATADIR: the install folders, relative to the prefix or absolute;
#   LARKSPAN_STAGE: a folder of the build where the entry is written before it is installed.
foreach(dir BINDIR DATADIR)
    if(IS_ABSOLUTE "${LARKSPAN_${dir}}")
        set(larkspan_${dir} "${LARKSPAN_${dir}}")
    else()
        set(larkspan_${dir} "${CMAKE_INSTALL_PREFIX}/${LARKSPAN_${dir}}")
    endif()
endforeach()
set(exec "${larkspan_BINDIR}/larkspan")
# A path of plain characters stands as it is; any other is quoted, with the characters the
# quoting reserves escaped, and then every backslash doubled as the entry's string values
# want. A literal % is written %%, since field codes start with it.
string(REPLACE "%" "%%" exec "${exec}")
if(NOT exec MATCHES "^[A-Za-z0-9/._+,:@=%-]*$")
    string(REPLACE [[\]] [[\\]] exec "${exec}")
    string(REPLACE [["]] [[\"]] exec "${exec}")
    string(REPLACE [[`]] [[\`]] exec "${exec}")
    string(REPLACE [[$]] [[\$]] exec "${exec}")
    string(REPLACE [[\]] [[\\]] exec "${exec}")
    set(exec "\"${exec}\"")
endif()
file(READ "${LARKSPAN_ENTRY}" entry)
string(FIND "${entry}" "\nExec=larkspan\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${LARKSPAN_ENTRY} has no line Exec=larkspan")
endif()
string(REPLACE "\nExec=larkspan\n" "\nExec=${exec}\n" entry "${entry}")
get_filename_component(name "${LARKSPAN_ENTRY}" NAME)
file(WRITE "${LARKSPAN_STAGE}/${name}" "${entry}")
file(INSTALL DESTINATION "${larkspan_DATADIR}/applications" TYPE FILE
    FILES "${LARKSPAN_STAGE}/${name}")
