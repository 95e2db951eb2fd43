// The program's account entry in the test run's throwaway Secret Service, and a
// keyring of a test's own.
import { execFileSync, spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { stop, type SessionBus } from "./session_bus";
import { waitFor } from "./x11";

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

/** The title of the keyring's password prompt. */
export const PROMPT_TITLE = "Unlock Login Keyring";

/**
 * A keyring of its own on a bus of its own, its login keyring opened by the password; it counts the
 * password prompts that its clients show.
 */
export class PrivateKeyring {
  private prompts = 0;

  private constructor(
    private readonly bus: SessionBus,
    private readonly daemon: ChildProcess,
    private readonly monitor: ChildProcess,
    private readonly folder: string,
  ) {
    monitor.stdout!.on("data", (chunk) => (this.prompts += String(chunk).split("member=Prompt").length - 1));
  }

  static async start(bus: SessionBus, password: string): Promise<PrivateKeyring> {
    const folder = mkdtempSync(join(tmpdir(), "quillory-keyring-"));
    mkdirSync(join(folder, "run"), { mode: 0o700 });
    const monitor = spawn(
      "dbus-monitor",
      ["--address", bus.address, "type='method_call',interface='org.freedesktop.Secret.Prompt',member='Prompt'"],
      { stdio: ["ignore", "pipe", "ignore"] },
    );
    const daemon = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
      env: {
        ...process.env,
        ...bus.env,
        HOME: folder,
        XDG_DATA_HOME: join(folder, "data"),
        XDG_RUNTIME_DIR: join(folder, "run"),
      },
      stdio: ["pipe", "ignore", "ignore"],
    });
    daemon.stdin!.end(password);
    const keyring = new PrivateKeyring(bus, daemon, monitor, folder);
    await waitFor("the keyring on its bus", () => keyring.run("dbus-send", OWNED).includes("boolean true"));
    return keyring;
  }

  /** Stores the program's account token. */
  store(token: string): void {
    execFileSync("secret-tool", ["store", "--label=account.app.quillory.desktop", ...ENTRY], {
      env: { ...process.env, ...this.bus.env },
      input: token,
      timeout: 10_000,
    });
  }

  /** The program's account token as this keyring holds it, or null; ask only while it is open. */
  storedToken(): string | null {
    return this.run("secret-tool", ["lookup", ...ENTRY]) || null;
  }

  lock(): void {
    this.run("dbus-send", [...SERVICE, "org.freedesktop.Secret.Service.Lock", `array:objpath:${LOGIN}`]);
  }

  /** How many password prompts were shown so far. */
  promptsShown(): number {
    return this.prompts;
  }

  async stop(): Promise<void> {
    await stop(this.daemon);
    await stop(this.monitor);
    rmSync(this.folder, { recursive: true, force: true });
  }

  private run(command: string, args: string[]): string {
    try {
      return execFileSync(command, args, {
        env: { ...process.env, ...this.bus.env },
        encoding: "utf8",
        timeout: 10_000,
      });
    } catch {
      return "";
    }
  }
}

const LOGIN = "/org/freedesktop/secrets/collection/login";
const SERVICE = ["--session", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets"];
const OWNED = [
  "--session",
  "--print-reply",
  "--dest=org.freedesktop.DBus",
  "/org/freedesktop/DBus",
  "org.freedesktop.DBus.NameHasOwner",
  "string:org.freedesktop.secrets",
];
