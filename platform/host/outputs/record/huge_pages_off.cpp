/*
 * Counts the live holders under a mutex, so that the first constructor saves and changes the
 * setting and the last destructor restores it.
 */
#include "platform/host/outputs/record/huge_pages_off.h"

#include <mutex>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace pc::host {
namespace {

std::mutex holders_mutex;
int holders = 0;
int before = 0;  // the setting when the first holder came

}  // namespace

HugePagesOff::HugePagesOff() {
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
  std::lock_guard lock(holders_mutex);
  if (holders++ > 0) return;
  before = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
  // A failed read gives -1, which as a nonzero value would keep huge pages off when handed back.
  if (before < 0) before = 0;
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
}

HugePagesOff::~HugePagesOff() {
#if defined(__linux__) && defined(PR_SET_THP_DISABLE)
  std::lock_guard lock(holders_mutex);
  if (--holders > 0) return;
  prctl(PR_SET_THP_DISABLE, before, 0, 0, 0);
#endif
}

}  // namespace pc::host
