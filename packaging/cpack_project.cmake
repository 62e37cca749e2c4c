# Read by cpack. Without dpkg-shlibdeps, cpack would make a Debian package that declares none of the
# libraries it needs.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KOBANTO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT KOBANTO_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) is needed to declare the package's dependencies")
  endif()
endif()
