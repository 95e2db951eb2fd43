/**
 * The origin of a service address: https, or plain http on this machine only,
 * with nothing after the host but an optional "/".
 */
export function checkServiceOrigin(text: string): string {
  const url = new URL(text);
  const local = url.hostname === "localhost" || url.hostname === "127.0.0.1";
  const scheme = url.protocol === "https:" || (url.protocol === "http:" && local);
  // The origin drops user information; the href keeps it, and any path, query or fragment, even empty ones.
  if (!scheme || url.href !== `${url.origin}/`) throw new Error("Use an HTTPS Quillory server origin.");
  return url.origin;
}
