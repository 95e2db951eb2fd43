import type { Native } from "../desktop/native";

/** Asks for permission when it is not granted yet, then confirms with a notification that carries no writing. */
export async function enableNotifications(native: Native): Promise<void> {
  if (!(await native.notificationPermitted())) {
    const answer = await native.requestNotificationPermission();
    if (answer !== "granted") throw new Error("Notifications were not allowed.");
  }
  await native.notify("Quillory", "Notifications are enabled. No writing text is included.");
}
