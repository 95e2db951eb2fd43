/** Whether a user agent text names a Mac (exact case, as the program's webviews report it). */
export function isMacUserAgent(userAgent: string): boolean {
  return userAgent.includes("Mac");
}
