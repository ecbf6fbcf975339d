#!/usr/bin/env bash
# Regenerates the barcode fixtures of the scanning tests and the scan benchmark.
# Needs zint and qrencode (scripts/install-deps.sh installs both). Every image is
# black on white with its quiet zone; the tests rotate them and put them on grey.
set -euo pipefail
cd "$(dirname "$0")"

# name, zint symbology, data
zint_codes=(
  "ean13 EANX 750103131130"
  "ean8 EANX 1234567"
  "upca UPCA 03600029145"
  "code128 CODE128 PED-000123"
  "code39 CODE39 ABC-1234"
  "code93 CODE93 CTA5501"
)
for row in "${zint_codes[@]}"; do
  read -r name symbology data <<<"$row"
  zint -b "$symbology" --scale=2 --quietzones --height=50 -d "$data" -o "$name.png"
done

qrencode -s 4 -m 4 -o qr.png 'https://korvel.example/entrega?ID=5501'
qrencode -s 4 -m 4 -o qr-utf8.png 'Tornillo cabeza hexagonal ½" — año 2024 ñ'
