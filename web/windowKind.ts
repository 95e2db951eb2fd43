/** Whether an address belongs to the assistant window: its query has the key "assistant", whatever its value. */
export function isAssistantAddress(search: string): boolean {
  return new URLSearchParams(search).has("assistant");
}

/** Worked out once, when the script loads. */
export const isAssistantWindow = isAssistantAddress(window.location.search);
