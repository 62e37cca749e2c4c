# The files the Windows build ships, kobanto.exe and tagpick.dll (the setup program and the zip carry
# them as built):
#   kobanto_release_file(TARGET DESCRIPTION_JA TEXT DESCRIPTION_EN TEXT)
# gives the target a version resource made from the project's version, in a Japanese and an English
# block, and once it is linked strips it, keeping its debug information beside it in FILE.debug,
# which the stripped file names by --add-gnu-debuglink: gdb and addr2line still read a crash address
# of the shipped file.

# The resource's binary version has four parts of 16 bits; missing parts of the project's are 0. A
# version that does not fit stops the configure rather than making a file whose version is wrong.
set(KOBANTO_FILE_VERSION_PARTS)
foreach(part MAJOR MINOR PATCH TWEAK)
  set(value "${PROJECT_VERSION_${part}}")
  if(value STREQUAL "")
    set(value 0)
  endif()
  if(value GREATER 65535)
    message(FATAL_ERROR "Version ${PROJECT_VERSION}: each part of a Windows file version is at most 65535")
  endif()
  list(APPEND KOBANTO_FILE_VERSION_PARTS ${value})
endforeach()
list(JOIN KOBANTO_FILE_VERSION_PARTS "." KOBANTO_FILE_VERSION)
list(JOIN KOBANTO_FILE_VERSION_PARTS "," KOBANTO_FILE_VERSION_COMMAS)

function(kobanto_release_file target)
  cmake_parse_arguments(R "" "DESCRIPTION_JA;DESCRIPTION_EN" "" ${ARGN})
  if(NOT R_DESCRIPTION_JA OR NOT R_DESCRIPTION_EN)
    message(FATAL_ERROR "kobanto_release_file(${target}): both descriptions are needed")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(KOBANTO_FILE_TYPE "0x1")  # VFT_APP
  elseif(type STREQUAL "SHARED_LIBRARY")
    set(KOBANTO_FILE_TYPE "0x2")  # VFT_DLL
  else()
    message(FATAL_ERROR "kobanto_release_file(${target}): neither a program nor a DLL")
  endif()
  set(KOBANTO_FILE_DESCRIPTION_JA "${R_DESCRIPTION_JA}")
  set(KOBANTO_FILE_DESCRIPTION_EN "${R_DESCRIPTION_EN}")
  set(KOBANTO_FILE_TARGET ${target})
  # The file's name comes from the target itself, at generation.
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/res/version.rc.in ${resource}.in @ONLY)
  file(GENERATE OUTPUT ${resource} INPUT ${resource}.in)
  target_sources(${target} PRIVATE ${resource})

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
