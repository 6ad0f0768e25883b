// Type 7: the PIXCI frame grabber through its vendor library, loaded by
// name at initialisation. These are the operations the dispatch routes to.
#pragma once

#include "nxr/types.h"

namespace nxr::acq::pixci {

int Initialize(int libraryFlag, const char* libraryFile);
int Shutdown();
int IsInitialized(int* status);
int SetCameraNumber(int camera);
int GetCameraNumber(int* status);
int NativeWidth(int* status);
int NativeHeight(int* status);
int CroppedWidth(int* status);
int CroppedHeight(int* status);
int SetCroppedSize(NXR_POINT_2Di origin, NXR_SIZE_2Di size);
ImageBuffer* CreateCompatibleImage(int* status);
int GrabSingleImage(ImageBuffer* image, int timeoutMs);
int ImageDuringLiveVideo(ImageBuffer* image);
int StartLiveVideo();
int StopLiveVideo();
int StartCaptureLiveVideo(ImageBuffer* image);
int StartCaptureAndDisplayLiveVideo(plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin);
// Stops either capture thread.
int StopCaptureLiveVideo();

int SetFormatFile(const char* path);
int UnsetFormatFile();
int ReadInFormatFile();

int SerialConfigure(float baudRate, int dataBits, int parity, int stopBits);
int SerialRead(char* buffer, int count);
int SerialWrite(const char* text);
int GetExposureAndReadout(int* exposure, int* readout);
int SetExposureAndReadout(int exposure, int readout);
float PixelClockFrequency(int* status);
int SetTriggerMode(int mode, int cameraKind);
int SetBufferMode(int mode);
void* CreateCaptureEvent(int* status);
int FreeCaptureEvent(void* event);

// The live image stream.
int StreamEnvironment();
int StartStream();
int StopStream();
int IsNewStreamImageAvailable(int* status);
int GetStreamImage(ImageBuffer* image);

}  // namespace nxr::acq::pixci
