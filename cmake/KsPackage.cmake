# Install rules and package files: the two libraries, the public headers under
# include/KsPreview/ (the platform's rooms keep their folders, the component's headers
# lie flat; private/ and testing/ stay behind), the exported targets
# KsPreview::KsPreview and KsPreview::Platform with a package configuration and version
# file, and a pkg-config file.
include(CMakePackageConfigHelpers)

set(KS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KsPreview)
set(KS_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/KsPreview)

# Installed libraries find each other beside them.
set_target_properties(KsPlatform KsPreview PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS KsPlatform KsPreview
  EXPORT KsPreviewTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/
  DESTINATION ${KS_INCLUDE_DIR}
  FILES_MATCHING PATTERN "*.h"
  PATTERN "private" EXCLUDE
  PATTERN "testing" EXCLUDE)
# The component's headers, from all its rooms, side by side as hosts include them.
file(GLOB_RECURSE KS_LIBRARY_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/library/*.h)
# Private implementations (*_p.h) stay in the source tree.
list(FILTER KS_LIBRARY_HEADERS EXCLUDE REGEX "/private/|_p\\.h$")
install(FILES ${KS_LIBRARY_HEADERS} DESTINATION ${KS_INCLUDE_DIR})
# The export macros, generated into the build tree.
install(FILES ${PROJECT_BINARY_DIR}/platform/export/KsPlatformExport.h
              ${PROJECT_BINARY_DIR}/library/export/KsPreviewExport.h
        DESTINATION ${KS_INCLUDE_DIR})

install(EXPORT KsPreviewTargets NAMESPACE KsPreview:: DESTINATION ${KS_CMAKE_DIR})

# A static platform carries its private dependencies into the host's link.
set(KS_QT_COMPONENTS Core Gui Widgets)
if(KS_LIBRARY_TYPE STREQUAL STATIC)
  list(APPEND KS_QT_COMPONENTS PrintSupport)
endif()
string(REPLACE ";" " " KS_QT_COMPONENTS "${KS_QT_COMPONENTS}")
set(KS_QT_MIN_VERSION ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KsPreviewConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KsPreviewConfig.cmake
  INSTALL_DESTINATION ${KS_CMAKE_DIR})
# Every 0.x minor release may change the interface; from 1.0 on, the major version.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(KS_COMPATIBILITY SameMinorVersion)
else()
  set(KS_COMPATIBILITY SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KsPreviewConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY ${KS_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/KsPreviewConfig.cmake ${PROJECT_BINARY_DIR}/KsPreviewConfigVersion.cmake
  DESTINATION ${KS_CMAKE_DIR})

# pkg-config: relative to its own folder, so the tree can be installed anywhere
# (cmake --install --prefix).
file(RELATIVE_PATH KS_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KS_PC_TO_PREFIX "${KS_PC_TO_PREFIX}")
if(KS_LIBRARY_TYPE STREQUAL SHARED)
  set(KS_PC_PRIVATE "")
else()
  set(KS_PC_PRIVATE "Requires.private: Qt6PrintSupport\nLibs.private: ${CUPS_LIBRARY}\n")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/KsPreview.pc.in ${PROJECT_BINARY_DIR}/KsPreview.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/KsPreview.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/KsPreview)
