// The process's one queue of posted messages, shared by every thread. Internal to the platform layer.
//
// Every function here may be called from any thread. A window must be added before messages can be
// posted to it; removing it drops what is still queued for it and refuses later posts.
#pragma once

#include "platform/Win32Window.h"

// Appends a message; false when hwnd is neither null (a message for no window) nor a live window.
bool MessageQueuePost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a message in front of everything queued.
bool MessageQueuePostFront(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Appends WM_PAINT for the window unless one is already waiting for it.
bool MessageQueuePostPaint(HWND hwnd);
// Makes WM_QUIT (wParam: the code) follow every posted message.
void MessageQueuePostQuit(int exitCode);

// The oldest message for the window (null: any, with messages for no window) in min..max (0, 0: all);
// a pending WM_QUIT counts only when no posted message matches and the filter names no window.
// With remove the message leaves the queue. msg->pt is left for the caller.
bool MessageQueueTake(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);

void MessageQueueAddWindow(HWND hwnd);
void MessageQueueRemoveWindow(HWND hwnd);
bool MessageQueueHasWindow(HWND hwnd);

// Drops every posted message and a pending WM_QUIT.
void MessageQueueClear();
