# What `cmake --install` puts under the prefix: the shared library (with its
# SONAME links), the public headers, the morvexa program, the shipped model
# (Configure.xml and Data/) under share/morvexa, and the package files for
# find_package(morvexa) and pkg-config. Every installed path is relative to
# the prefix, so a tree installed with `--prefix DIR` works where it lands.
include(CMakePackageConfigHelpers)

set(MORVEXA_MODEL_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/morvexa)
set(MORVEXA_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/morvexa)

install(TARGETS morvexa EXPORT morvexaTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/morvexa.h include/morvexa.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET morvexa_tool)
  install(TARGETS morvexa_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES data/Configure.xml DESTINATION ${MORVEXA_MODEL_INSTALL_DIR})
install(DIRECTORY data/Data DESTINATION ${MORVEXA_MODEL_INSTALL_DIR})

install(EXPORT morvexaTargets NAMESPACE morvexa:: DESTINATION ${MORVEXA_CMAKE_INSTALL_DIR})
configure_package_config_file(cmake/morvexaConfig.cmake.in
  ${PROJECT_BINARY_DIR}/morvexaConfig.cmake
  INSTALL_DESTINATION ${MORVEXA_CMAKE_INSTALL_DIR}
  PATH_VARS MORVEXA_MODEL_INSTALL_DIR)
# The SONAME's number is the major version: releases that share it are compatible.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/morvexaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/morvexaConfig.cmake ${PROJECT_BINARY_DIR}/morvexaConfigVersion.cmake
  DESTINATION ${MORVEXA_CMAKE_INSTALL_DIR})

# pkg-config finds the prefix from the .pc file's own place (${pcfiledir}).
set(MORVEXA_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pc_prefix_from_pcfiledir
  ${CMAKE_INSTALL_PREFIX}/${MORVEXA_PKGCONFIG_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_prefix_from_pcfiledir "${pc_prefix_from_pcfiledir}")
foreach(dir LIBDIR INCLUDEDIR DATADIR)
  file(RELATIVE_PATH pc_${dir} ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_${dir}})
endforeach()
configure_file(cmake/morvexa.pc.in ${PROJECT_BINARY_DIR}/morvexa.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/morvexa.pc DESTINATION ${MORVEXA_PKGCONFIG_INSTALL_DIR})
