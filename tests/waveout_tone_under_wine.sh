#!/usr/bin/env bash
# Runs the waveOut tests that need a sound device under Wine, with ALSA's default device (in a HOME of
# the run's own, read when Wine starts) writing a WAV file that the tests read back.
#   tests/waveout_tone_under_wine.sh TEST_EXE GTEST_FILTER
set -euo pipefail
test=$1 filter=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Whatever format Wine plays, the file holds 16-bit samples.
cat >"$work/.asoundrc" <<ASOUND
pcm.!default { type plug; slave { pcm "kobanto_record"; format S16_LE } }
pcm.kobanto_record { type file; slave.pcm "null"; file "$work/tone.wav"; format "wav" }
ASOUND

HOME="$work" KOBANTO_TEST_TONE_FILE="Z:$work/tone.wav" wine "$test" --gtest_filter="$filter"
