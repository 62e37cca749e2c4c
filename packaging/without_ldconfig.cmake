# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS). cpack gives any package
# with a library under usr/lib maintainer scripts that call ldconfig; ours lie in the package's own
# folder, which ldconfig never reads, and a package with a postrm stays on record in dpkg's database
# after it is removed, until purged. The package is made again from its own contents, without them.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/without_ldconfig)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -b ${tree} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
