#pragma once

#include <string>

namespace devserver {

// Pictures this server draws itself from simple shapes (no stored files), as PNG bytes.

// A 64x64 medal: a filled disc with a darker ring, coloured by name (bronze, silver, gold, or a
// colour of its own for any other name). Badges point at these.
std::string MakeMedalPng(const std::string& name);

// An advertisement picture: "NAME-banner" gives a 512x128 banner, any other name a 256x256
// poster. Both show a yellow excavator (tracks, house, boom, stick, bucket) on a sky-blue
// ground with an orange frame, so a test can tell a downloaded ad from anything the game draws.
std::string MakeAdPng(const std::string& name);

// The sponsor's page and the platform's page the web view opens: plain HTML with a background
// colour of its own (sponsor: #E0127C magenta, platform: #0B7A75 teal). hasZip: the link
// carried a postal code (its value is never shown back).
std::string SponsorPageHtml();
std::string PlatformPageHtml(bool hasZip, bool hasToken);

}  // namespace devserver
