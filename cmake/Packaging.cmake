# The Debian package: scripts/package runs "cpack -G DEB" in a Release build
# configured with CMAKE_INSTALL_PREFIX=/usr. The version is the project's.
set(CPACK_PACKAGE_NAME paneltool)
set(CPACK_PACKAGE_VENDOR "PanelTool developers")
set(CPACK_PACKAGE_CONTACT "PanelTool developers <maintainers@paneltool.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tool, simulator and command line for serial LCD display modules")
set(CPACK_PACKAGE_DESCRIPTION [=[
PanelTool drives serial LCD display modules (VK-320A 320x240, VK-480B
480x272): panels with their own controller, Flash for pictures and
dot-matrix fonts, a touch panel, a buzzer and a backlight, on a serial line
at 9600 to 115200 baud.

This package holds three programs:
 - paneltool, the window, in Chinese or English: draw, download pictures
   (PNG, JPEG, WebP, TIFF, SVG, BMP and more, fitted to the screen) and
   font libraries into the Flash, show pictures and GBK text, drive touch,
   buzzer and backlight, read the logs, play a demonstration;
 - panelsim, a virtual display module on a pseudo-terminal, to use the
   tool without hardware;
 - panelctl, a command-line companion for scripts.
]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # paneltool_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries come from the programs (dpkg-shlibdeps). What no program
# links: the window's captions need a Chinese font, and pictures other than
# PNG, JPEG, GIF and BMP are read by Qt's image-format plugins (WebP and TIFF
# in qt6-image-formats-plugins, SVG in libqt6svg6), loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei, qt6-image-formats-plugins, libqt6svg6")
# Qt's own dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
