#pragma once
// The pool the desktop services run their slow calls on (decoding a previewed picture, asking
// the file manager, the credential store). Not Qt's shared pool: Qt's image scaling and
// conversion queue parts of their work there and wait for them, the main thread's painting
// among them, so a call that holds a shared thread for seconds stalls drawing, and calls
// holding all of them would stall it for good.

class QThreadPool;

namespace tessarine::platform {

QThreadPool& platform_work_pool();

}  // namespace tessarine::platform
