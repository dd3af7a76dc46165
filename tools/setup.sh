#!/usr/bin/env bash
# Installs what is missing, builds everything, lays out dist/ and runs the demo.
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build
install_dist
start_wine
"$ROOT/tools/demo.sh"
