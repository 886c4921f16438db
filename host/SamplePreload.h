// The battle preparation's pre-load on the sample, as a normal battle's start runs it: the
// sample skills' buffs, the common effects and the wolf's model are queued and
// loaded; one line for the queue and one per progress event and for the end, on standard output.
#pragma once

namespace host {

// Once the tables and XML texts are in; the lines of the loads follow on later frames.
void StartSamplePreload();
// Until its end has been heard (and its rows cleared, as a disposed battle does). A battle's
// start waits for it: the battle's own preparation uses the same manager and the same events.
[[nodiscard]] bool SamplePreloadRunning();

} // namespace host
