# Where the Linux build installs, under any prefix, as Debian lays out a program with libraries of
# its own: the programs, "tagpick.dll" and the codec library side by side in a folder of the
# package's (each finds the libraries beside it through the run path $ORIGIN, and the program loads
# "tagpick.dll" from the folder its file really lies in), the commands in bin as relative links to
# them, the data under share.
#   kobanto_install_command(TARGET)   the program into the program folder, its command into bin
set(KOBANTO_INSTALL_PROGRAM_DIR lib/kobanto)
set(KOBANTO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kobanto)
# The data folder as seen from the program folder, which stays the same under every prefix.
file(RELATIVE_PATH KOBANTO_DATA_FROM_PROGRAM /${KOBANTO_INSTALL_PROGRAM_DIR} /${KOBANTO_INSTALL_DATA_DIR})

function(kobanto_install_command target)
  install(TARGETS ${target} RUNTIME DESTINATION ${KOBANTO_INSTALL_PROGRAM_DIR})
  file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${KOBANTO_INSTALL_PROGRAM_DIR}/${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    message(STATUS \"Installing: \${link} -> ${link_target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)")
endfunction()
