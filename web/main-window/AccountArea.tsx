import { usePage, useWindowState } from "../app/PageContext";
import { connectAccount } from "../session/connectAccount";
import { runAction } from "../session/runAction";
import { signOut } from "../session/signOut";

/** The header's account area: who is signed in and "Sign out", or "Connect account". */
export function AccountArea() {
  const page = usePage();
  const user = useWindowState((state) => state.signedInUser);
  const busy = useWindowState((state) => state.busy);
  if (user) {
    return (
      <>
        <span className="account-name">{user.display_name}</span>
        <button type="button" onClick={() => void runAction(page, () => signOut(page), { yields: true })}>
          Sign out
        </button>
      </>
    );
  }
  return (
    <button
      type="button"
      className="primary"
      disabled={busy || !page.native.isDesktop}
      // The second click of a double-click on Sign out lands here once the first has signed out.
      onClick={(event) => {
        if (event.detail <= 1) void runAction(page, () => connectAccount(page));
      }}
    >
      Connect account
    </button>
  );
}
