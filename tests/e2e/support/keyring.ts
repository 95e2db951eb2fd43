// The program's account entry in the test run's throwaway Secret Service.
import { execFileSync, spawnSync } from "node:child_process";

const ENTRY = ["service", "app.quillory.desktop", "username", "account"];

/** The token as the Secret Service holds it, or null. */
export function storedToken(): string | null {
  try {
    return execFileSync("secret-tool", ["lookup", ...ENTRY], { encoding: "utf8", timeout: 10_000 });
  } catch {
    return null;
  }
}

/** Leaves no token behind for the next test; nothing stored is fine. */
export function clearStoredToken(): void {
  spawnSync("secret-tool", ["clear", ...ENTRY], { timeout: 10_000 });
}
