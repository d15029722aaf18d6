#!/usr/bin/env bash
# Puts every Debian package Mugzap needs on the machine; safe to run again.
set -euo pipefail

packages=(
  # toolchain and test tools
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  # the house format of the C++ files, checked by the tests
  clang-format
  # a compiler cache: rebuilds and other clones of the checkout compile only what changed
  ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # graphics: drawing, codecs, photo orientation
  libcairo2-dev libturbojpeg0-dev libpng-dev libexif-dev
  # the photo formats phones and the web save besides JPEG and PNG: WebP, HEIC and AVIF
  libwebp-dev libheif-dev
  # their encoders make the small WebP, HEIC and AVIF fixtures of the codec tests
  webp libheif-examples
  # text in the scene graph: pango over cairo
  libpango1.0-dev
  # cryptography
  libssl-dev openssl
  # face detection: the bundled ONNX networks run on OpenCV's DNN module (imgproc is also
  # the peer the image-filter benchmark runs beside)
  libopencv-core-dev libopencv-imgproc-dev libopencv-dnn-dev
  # preferences
  libsqlite3-dev
  # the friends list: diacritic folding and case-insensitive search over names (ICU)
  libicu-dev
  # runtime: main queue, URL handlers; JSON
  libglib2.0-dev nlohmann-json3-dev
  # the application on screen: GTK, libadwaita, sound, fonts, the desktop entry
  libgtkmm-4.0-dev libadwaita-1-dev libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libfontconfig-dev fonts-dejavu-core desktop-file-utils
  # the social networks' login pages (the Graph dialog, the Twitter authorisation): a web view
  libwebkitgtk-6.0-dev
  # the mail hand-off to the desktop's mail client (xdg-email)
  xdg-utils
  # the camera: GStreamer's app sink and video helpers (v4l2src and videotestsrc come with the plugins above)
  libgstreamer-plugins-base1.0-dev
  # the check that the manual pages format cleanly
  man-db
  # the tests that start the application: a virtual display and a session bus (the push
  # tests start a private one with dbus-daemon)
  xvfb xauth dbus
  # the screen-reader test: the accessibility bus, and a client of it reading the window's tree
  at-spi2-core python3-pyatspi
  # the keyboard walk's key presses, sent through the virtual display's keyboard (XTEST)
  xdotool
  # prices of the maker's promoted apps in the user's currency and locale
  libicu-dev
  # HTTP: libcurl, and cpp-httplib for the stand-in servers of the tests
  libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev
  # the offline demo's test asks each stand-in for a page
  curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
