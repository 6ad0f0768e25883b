// The capture library: enumerates video capture devices and delivers their
// frames into the caller's buffers. Its exports arrive with the capture
// layer.
