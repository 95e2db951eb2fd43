import type { Native } from "../desktop/native";

/** One desktop notification, when permitted; it never asks, and carries none of the captured text. */
export async function notifySuggestionReady(native: Native): Promise<void> {
  if (await native.notificationPermitted()) await native.notify("Quillory", "A suggestion is ready to review.");
}
