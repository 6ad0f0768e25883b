// Crossbar routes: walks upstream from the capture device's analog video
// input through chained crossbars and keeps every way a video connector can
// reach the device.
#include "crossbar.h"


namespace nxrcap {

// A depth-first walk starts at the device's analog input and moves upstream, with one shared chain
// that grows and shrinks as inputs are tried. Each finished chain is stored reversed, farthest
// crossbar first, and Select later replays a stored route on the hardware. Routes are gathered
// once, in Create, so an index keeps its meaning for the router's life.
const char* ConnectorTypeName(int type) {
  switch (type) {
    case kConnVideoTuner: return "Video Tuner";
    case kConnVideoComposite: return "Video Composite";
    case kConnVideoSVideo: return "Video SVideo";
    case kConnVideoRgb: return "Video RGB";
    case kConnVideoYRYBY: return "Video YRYBY";
    case kConnVideoSerialDigital: return "Video SerialDigital";
    case kConnVideoParallelDigital: return "Video ParallelDigital";
    case kConnVideoScsi: return "Video SCSI";
    case kConnVideoAux: return "Video AUX";
    case kConnVideo1394: return "Video 1394";
    case kConnVideoUsb: return "Video USB";
    case kConnVideoDecoder: return "Video Decoder";
    case kConnVideoEncoder: return "Video Encoder";
    case kConnAudioTuner: return "Audio Tuner";
    case kConnAudioLine: return "Audio Line";
    case kConnAudioMic: return "Audio Mic";
    case kConnAudioAesDigital: return "Audio AESDigital";
    case kConnAudioSpdifDigital: return "Audio SPDIFDigital";
    case kConnAudioScsi: return "Audio SCSI";
    case kConnAudioAux: return "Audio AUX";
    case kConnAudio1394: return "Audio 1394";
    case kConnAudioUsb: return "Audio USB";
    case kConnAudioDecoder: return "Audio Decoder";
    default: return "Unknown";
  }
}

std::unique_ptr<CrossbarRouter> CrossbarRouter::Create(const CrossbarLink& analogInput) {
  auto router = std::make_unique<CrossbarRouter>();
  std::vector<CrossbarRouteStep> chain;
  // Only a missing crossbar at depth 0 gives -1; a walk that finds no usable input still yields a
  // router, with RouteCount() 0.
  if (router->Collect(analogInput, chain, 0) < 0) return nullptr;
  return router;
}

int CrossbarRouter::Collect(const CrossbarLink& upstream, std::vector<CrossbarRouteStep>& chain,
                            int depth) {
  if (!upstream.crossbar) return depth == 0 ? -1 : 1;
  // A badly wired graph must not send the walk round in circles.
  for (const CrossbarRouteStep& step : chain)
    if (step.crossbar == upstream.crossbar) return 0;
  Crossbar& xbar = *upstream.crossbar;
  int related = -1, outputType = 0;
  if (!xbar.PinInfo(false, upstream.output, &related, &outputType)) return 0;
  const int relatedOutput = related;
  const int inputs = xbar.InputCount();
  for (int i = 0; i < inputs; ++i) {
    int relatedInput = -1, inputType = 0;
    if (!xbar.PinInfo(true, i, &relatedInput, &inputType)) continue;
    // Types from kConnAudioTuner up are not followed as inputs of their own; audio pins come along
    // only as the related pins of a video step.
    if (inputType >= kConnAudioTuner || !xbar.CanRoute(upstream.output, i)) continue;
    chain.push_back({i, upstream.output, relatedInput, relatedOutput, upstream.crossbar, inputType,
                     outputType, depth});
    // 1 means no crossbar lies above this input, so the chain is complete. 0 means deeper calls
    // stored their own routes, or met a dead end or a loop. With crossbar A at the device and B
    // above it, the chain A, B is stored as B, A.
    if (Collect(xbar.Upstream(i), chain, depth + 1) == 1)
      routes_.emplace_back(chain.rbegin(), chain.rend());
    chain.pop_back();
  }
  return 0;
}

const CrossbarRoute* CrossbarRouter::RouteAt(int index) const {
  if (index < 0 || index >= RouteCount()) return nullptr;
  return &routes_[static_cast<std::size_t>(index)];
}

bool CrossbarRouter::RouteConnectorType(int index, int* type) const {
  const CrossbarRoute* route = RouteAt(index);
  if (!route) return false;
  *type = route->front().inputType;
  return true;
}

bool CrossbarRouter::Select(int index) {
  const CrossbarRoute* route = RouteAt(index);
  if (!route) return false;
  bool routed = false;
  for (const CrossbarRouteStep& step : *route) {
    // Each pass overwrites the result, so it ends as that of the crossbar nearest the device; an
    // earlier failure does not stop the loop.
    routed = step.crossbar->Route(step.outputIndex, step.inputIndex);
    if (step.relatedInput != -1 && step.relatedOutput != -1)
      step.crossbar->Route(step.relatedOutput, step.relatedInput);
  }
  selected_ = index;
  return routed;
}

}  // namespace nxrcap
