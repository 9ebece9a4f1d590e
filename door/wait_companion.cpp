/*
 * Keeps one borrowed companion and brings it into a wait in two steps, WaitSources before the
 * sleep and ServeWaitCompanion after it.
 */
#include "door/wait_companion.h"

namespace door {

namespace {

WaitCompanion* wait_companion = nullptr;

}  // namespace

void SetWaitCompanion(WaitCompanion* companion) {
  wait_companion = companion;
}

std::vector<platform::InputSource*> WaitSources(std::initializer_list<platform::InputSource*> own) {
  std::vector<platform::InputSource*> sources(own);
  if (wait_companion != nullptr) {
    wait_companion->Drawn();
    const std::span<platform::InputSource* const> more = wait_companion->WakeSources();
    // Only pointers are copied, so the companion's sources must outlive the sleep.
    sources.insert(sources.end(), more.begin(), more.end());
  }
  return sources;
}

void ServeWaitCompanion() {
  if (wait_companion != nullptr) wait_companion->Woken();
}

}  // namespace door
