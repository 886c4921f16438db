// The sample's level data, read as a normal battle and a versus battle read theirs: one line per
// level of the sample map (monsters, boss, rewards), per spawn group of the map's scene (kind,
// points, ready distance) and per versus field, on standard output.
#pragma once

namespace host {

// Once the tables and XML texts are in and the versus configuration has been read.
void ReportLevelData();

} // namespace host
