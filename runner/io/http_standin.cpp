// No HTTP transfers run yet, so there are no threads to close.
#include "runner/io/async_requests.h"

void Http_PollThreads() {}
