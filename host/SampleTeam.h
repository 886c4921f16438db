// The sample's team: as the game's Lua does once the player has logged in, the host hands the
// sample team table to the player's character record and reports the team it built.
#pragma once

namespace host {

// Runs the team script of the sample content in a Lua state with every binding, builds the team
// through the root object's character record (made when there is none) and prints one line per
// team member and pet, then the length of the team's JSON text. Needs the configuration tables.
void ReportSampleTeam();

} // namespace host
