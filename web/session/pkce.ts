import type { Native } from "../desktop/native";
import type { PkcePair } from "../service/records";

function base64Url(bytes: Uint8Array): string {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** An RFC 7636 S256 pair made in the page, for the preview outside the program. */
export async function pagePkcePair(): Promise<PkcePair> {
  const verifier = base64Url(crypto.getRandomValues(new Uint8Array(32)));
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier));
  return { verifier, challenge: base64Url(new Uint8Array(digest)) };
}

export type PkceGenerator = () => Promise<PkcePair>;

/** The program makes the pair natively; a plain browser makes it itself. */
export function createPkceGenerator(native: Native): PkceGenerator {
  return native.isDesktop ? () => native.invoke("pkce_generate") : pagePkcePair;
}
